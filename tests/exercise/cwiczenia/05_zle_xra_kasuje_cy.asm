; Błąd: XRA A zeruje akumulator, ale też znacznik CY, zanim przeniesienie zostanie zapisane.
        org 0000h
start:  lhld 8000h
        xchg
        lhld 8002h
        dad d
        shld 8100h
        xra a
        ral
        sta 8102h
        hlt
