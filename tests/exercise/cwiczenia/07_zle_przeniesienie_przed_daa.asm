; Błąd: piąta cyfra wzięta z przeniesienia przed korekcją DAA, a to korekcja może dać przeniesienie.
        org 0000h
start:  lda 8000h
        lxi h,8002h
        add m
        daa
        sta 8100h
        lda 8001h
        inx h
        adc m
        mvi b,00h
        jnc bez
        mvi b,01h
bez:    daa
        sta 8101h
        mov a,b
        sta 8102h
        hlt
