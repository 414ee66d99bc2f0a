; Błąd: licznik 16-bitowy zmniejszany instrukcją DCX, która nie ustawia znaczników, więc JNZ
; sprawdza znacznik Z sprzed pętli.
        org 0000h
start:  mvi a,01h
        out 20h
        lxi b,42
czekaj: dcx b
        jnz czekaj
        xra a
        out 20h
        hlt
