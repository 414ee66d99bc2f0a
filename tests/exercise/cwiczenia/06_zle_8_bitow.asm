; Błąd: iloczyn liczony w akumulatorze, przeniesienia poza 8 bitów giną.
        org 0000h
start:  lda 8001h
        mov c,a
        lda 8000h
        mov b,a
        xra a
        inr c
        dcr c
        jz zapisz
petla:  add b
        dcr c
        jnz petla
zapisz: sta 8100h
        xra a
        sta 8101h
        hlt
