; Błąd: brak sprawdzenia pustej tablicy, przy C = 00h sumuje 256 bajtów.
        org 0000h
start:  lxi h,8000h
        lxi d,0000h
petla:  mov a,e
        add m
        mov e,a
        jnc dalej
        inr d
dalej:  inx h
        dcr c
        jnz petla
        xchg
        shld 8100h
        hlt
