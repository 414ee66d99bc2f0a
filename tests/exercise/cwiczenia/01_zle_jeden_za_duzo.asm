; Błąd: pętla kończy się, gdy licznik spadnie poniżej zera, więc kopiuje o jeden bajt za dużo.
        org 0000h
start:  lxi h,8000h
        lxi d,8100h
petla:  mov a,m
        stax d
        inx h
        inx d
        dcr c
        jp petla
        hlt
