; Błąd: przeniesienie zapamiętane jako znacznik (01h), a nie dodawane, więc kilka przeniesień liczy się jak jedno.
        org 0000h
start:  lxi h,8000h
        lxi d,0000h
        mov a,c
        ora a
        jz zapisz
petla:  mov a,e
        add m
        mov e,a
        jnc dalej
        mvi d,01h
dalej:  inx h
        dcr c
        jnz petla
zapisz: xchg
        shld 8100h
        hlt
