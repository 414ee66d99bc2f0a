; suma.asm: dodaje bajty tablicy i wysyła sumę na port 10h
        org 0000h
start:  lxi h,tabela      ; HL wskazuje pierwszy bajt
        mvi b,ile         ; liczba bajtów
        xra a             ; A = 0
petla:  add m
        inx h
        dcr b
        jnz petla
        out 10h           ; 1+2+3+4+5 = 0Fh
        hlt
tabela: db 1, 2, 3, 4, 5
ile     equ $-tabela
