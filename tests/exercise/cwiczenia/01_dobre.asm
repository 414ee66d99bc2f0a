; Kopiowanie bloku 8000h -> 8100h, długość w C.
        org 0000h
start:  lxi h,8000h       ; źródło
        lxi d,8100h       ; cel
        mov a,c
        ora a             ; pusty blok: nic do kopiowania
        jz koniec
petla:  mov a,m
        stax d
        inx h
        inx d
        dcr c
        jnz petla
koniec: hlt
