; Impuls na porcie 20h: 01h, opóźnienie, 00h.
        org 0000h
start:  mvi a,01h
        out 20h
        mvi b,71          ; 71 przebiegów po 14 taktów (ostatni 11)
czekaj: dcr b             ; 4 takty
        jnz czekaj        ; 10 taktów przy skoku, 7 bez skoku
        xra a
        out 20h
        hlt
