; Liczba jedynek w bajcie spod 8000h pod 8100h.
        org 0000h
start:  lda 8000h
        mvi b,00h         ; licznik jedynek
        mvi c,08h         ; liczba bitów
petla:  rlc               ; kolejny bit do CY
        jnc zero
        inr b
zero:   dcr c
        jnz petla
        mov a,b
        sta 8100h
        hlt
