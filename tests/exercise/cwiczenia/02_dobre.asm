; Suma 16-bitowa tablicy 8000h (długość w C) pod 8100h/8101h.
        org 0000h
start:  lxi h,8000h
        lxi d,0000h       ; DE: suma
        mov a,c
        ora a
        jz zapisz
petla:  mov a,e
        add m
        mov e,a
        jnc dalej
        inr d             ; przeniesienie do starszego bajtu
dalej:  inx h
        dcr c
        jnz petla
zapisz: xchg
        shld 8100h
        hlt
