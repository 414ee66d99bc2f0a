; Suma dwóch liczb 16-bitowych spod 8000h i 8002h pod 8100h, przeniesienie pod 8102h.
        org 0000h
start:  lhld 8000h
        xchg
        lhld 8002h
        dad d             ; HL = suma, CY = przeniesienie z bitu 15
        shld 8100h
        mvi a,00h         ; MVI nie zmienia CY
        aci 00h
        sta 8102h
        hlt
