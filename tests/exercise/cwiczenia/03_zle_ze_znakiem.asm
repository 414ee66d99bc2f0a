; Błąd: porównanie po znaczniku S, jak dla liczb ze znakiem.
        org 0000h
start:  lxi h,8000h
        mov a,m
        dcr c
        jz koniec
petla:  inx h
        cmp m
        jp dalej
        mov a,m
dalej:  dcr c
        jnz petla
koniec: sta 8100h
        hlt
