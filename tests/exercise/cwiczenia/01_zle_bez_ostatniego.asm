; Błąd: licznik zmniejszany przed kopiowaniem, więc ostatni bajt bloku nie zostaje skopiowany.
        org 0000h
start:  lxi h,8000h
        lxi d,8100h
petla:  dcr c
        jz koniec
        mov a,m
        stax d
        inx h
        inx d
        jmp petla
koniec: hlt
