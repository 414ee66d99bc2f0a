; every directive and operator, both label forms, data in RAM and a start elsewhere
ile     equ 5
krok    set 1
        org 0
        jmp start
        org 24h
        rim
        ei
        ret
        org 100h
start:  lxi h,tabela
        mvi b,ile
        xra a
petla:  add m
        inx h
        dcr b
        jnz petla
        out 10h
        in 00h
        sta licznik
        lhld wskaznik
        rst 1
        dsub
        arhl
        rdel
        ldhi 2
        ldsi 3
        shlx
        lhlx
        jnui petla
        jui petla
        rstv
        mvi a,high tabela+1
        mvi c,low (tabela shl 1) and 0FFh
        mvi d,not 80h
        mvi e,-1
        lxi sp,0FFFFh
        mvi a,'A'
        db 1010b, 17q, 17o, 10d, 'tekst', "dwa"
krok    set krok+4
        dw krok, $, -1
        ds 3
        hlt
tabela: db 1, 2, 3, 4, 5
        org 8000h
licznik: db 0
wskaznik: dw tabela mod 7 xor 3 or 1
        end start
