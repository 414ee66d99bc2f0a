; Błąd: pętla sprawdza tylko 7 bitów, najstarszy jest pomijany.
        org 0000h
start:  lda 8000h
        mvi b,00h
        mvi c,07h
petla:  rrc
        jnc zero
        inr b
zero:   dcr c
        jnz petla
        mov a,b
        sta 8100h
        hlt
