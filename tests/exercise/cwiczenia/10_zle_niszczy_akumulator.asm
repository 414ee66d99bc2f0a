; Błąd: procedura obsługi zmienia akumulator i znaczniki, nie zachowując ich na stosie.
        org 0000h
start:  jmp glowny

        org 0024h
trap:   lda 8100h
        inr a
        sta 8100h
        ret

        org 0040h
glowny: lxi sp,0000h
        xra a
        sta 8100h
        mvi b,100
petla:  add c
        dcr b
        jnz petla
        out 11h
        lda 8100h
        out 10h
        hlt
