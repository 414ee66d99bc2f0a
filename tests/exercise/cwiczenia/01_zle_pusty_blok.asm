; Błąd: pętla sprawdza licznik dopiero po skopiowaniu bajtu, więc przy C = 00h kopiuje 256 bajtów.
        org 0000h
start:  lxi h,8000h
        lxi d,8100h
petla:  mov a,m
        stax d
        inx h
        inx d
        dcr c
        jnz petla
        hlt
