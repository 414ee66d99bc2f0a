; Błąd: suma liczona tylko na 8 bitach, starszy bajt zawsze 00h.
        org 0000h
start:  lxi h,8000h
        xra a
        ora c
        jz zapisz
        xra a
petla:  add m
        inx h
        dcr c
        jnz petla
zapisz: sta 8100h
        xra a
        sta 8101h
        hlt
