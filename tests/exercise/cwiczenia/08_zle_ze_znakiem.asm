; Błąd: porównanie po znaczniku S, jak dla liczb ze znakiem.
        org 0000h
start:  mov a,c
        cpi 02h
        jc koniec
        dcr c
        mov d,c
przebieg: lxi h,8000h
        mov e,c
para:   mov a,m
        inx h
        cmp m
        jm dalej
        jz dalej
        mov b,m
        mov m,a
        dcx h
        mov m,b
        inx h
dalej:  dcr e
        jnz para
        dcr d
        jnz przebieg
koniec: hlt
