; Błąd: licznik zgłoszeń nie jest zerowany na początku.
        org 0000h
start:  jmp glowny

        org 0024h
trap:   push psw
        push h
        lxi h,8100h
        inr m
        pop h
        pop psw
        ret

        org 0040h
glowny: lxi sp,0000h
        xra a
        mvi b,100
petla:  add c
        dcr b
        jnz petla
        out 11h
        lda 8100h
        out 10h
        hlt
