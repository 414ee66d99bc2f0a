; Błąd: bajty dodane binarnie, bez korekcji DAA.
        org 0000h
start:  lda 8000h
        lxi h,8002h
        add m
        sta 8100h
        lda 8001h
        inx h
        adc m
        sta 8101h
        mvi a,00h
        aci 00h
        sta 8102h
        hlt
