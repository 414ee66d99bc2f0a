; Błąd: licznik jedynek nie jest zerowany, program liczy na rejestr B równy 00h po resecie.
        org 0000h
start:  lda 8000h
        mvi c,08h
petla:  rlc
        jnc zero
        inr b
zero:   dcr c
        jnz petla
        mov a,b
        sta 8100h
        hlt
