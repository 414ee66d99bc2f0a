; Błąd: starsze bajty dodane instrukcją ADD, przeniesienie z cyfry dziesiątek ginie.
        org 0000h
start:  lda 8000h
        lxi h,8002h
        add m
        daa
        sta 8100h
        lda 8001h
        inx h
        add m
        daa
        sta 8101h
        mvi a,00h
        aci 00h
        sta 8102h
        hlt
