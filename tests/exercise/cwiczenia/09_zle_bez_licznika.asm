; Błąd: licznik pętli nie jest ustawiany, program liczy od tego, co akurat jest w rejestrze B.
        org 0000h
start:  mvi a,01h
        out 20h
czekaj: dcr b
        jnz czekaj
        xra a
        out 20h
        hlt
