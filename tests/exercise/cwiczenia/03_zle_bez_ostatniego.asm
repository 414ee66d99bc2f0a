; Błąd: pętla porównuje o jeden element mniej, ostatni nie jest sprawdzany.
        org 0000h
start:  lxi h,8000h
        mov a,m
        dcr c
        jz koniec
        dcr c
        jz koniec
petla:  inx h
        cmp m
        jnc dalej
        mov a,m
dalej:  dcr c
        jnz petla
koniec: sta 8100h
        hlt
