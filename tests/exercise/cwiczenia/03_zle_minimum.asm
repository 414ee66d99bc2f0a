; Błąd: odwrócony warunek skoku, program znajduje najmniejszy element.
        org 0000h
start:  lxi h,8000h
        mov a,m
        dcr c
        jz koniec
petla:  inx h
        cmp m
        jc dalej
        mov a,m
dalej:  dcr c
        jnz petla
koniec: sta 8100h
        hlt
