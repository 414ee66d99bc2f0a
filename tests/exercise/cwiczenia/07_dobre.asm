; Suma dwóch czterocyfrowych liczb BCD spod 8000h i 8002h pod 8100h, piąta cyfra pod 8102h.
        org 0000h
start:  lda 8000h
        lxi h,8002h
        add m
        daa
        sta 8100h
        lda 8001h
        inx h
        adc m             ; przeniesienie z cyfry setek po korekcji
        daa
        sta 8101h
        mvi a,00h
        aci 00h           ; piąta cyfra: przeniesienie po korekcji
        sta 8102h
        hlt
