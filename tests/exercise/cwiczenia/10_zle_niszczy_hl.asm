; Błąd: procedura obsługi zachowuje PSW, ale nie parę HL, której używa.
        org 0000h
start:  jmp glowny

        org 0024h
trap:   push psw
        lxi h,8100h
        inr m
        pop psw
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
