; Błąd: liczba przebiegów obliczona dziesiętnie, a zapisana jako szesnastkowa (71h = 113).
        org 0000h
start:  mvi a,01h
        out 20h
        mvi b,71h
czekaj: dcr b
        jnz czekaj
        xra a
        out 20h
        hlt
