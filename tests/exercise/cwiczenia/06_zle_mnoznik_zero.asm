; Błąd: brak sprawdzenia mnożnika 00h, pętla wykonuje się wtedy 256 razy.
        org 0000h
start:  lda 8000h
        mov e,a
        mvi d,00h
        lda 8001h
        mov c,a
        lxi h,0000h
petla:  dad d
        dcr c
        jnz petla
        shld 8100h
        hlt
