; Największy element tablicy 8000h (długość w C, co najmniej 1) pod 8100h i w A.
        org 0000h
start:  lxi h,8000h
        mov a,m           ; pierwszy element jako dotychczasowe maksimum
        dcr c
        jz koniec
petla:  inx h
        cmp m
        jnc dalej         ; A >= M (bez znaku): maksimum bez zmian
        mov a,m
dalej:  dcr c
        jnz petla
koniec: sta 8100h
        hlt
