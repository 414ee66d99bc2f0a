; hello.asm: sends a greeting through port 01h, one character per OUT, and stops at HLT
        org 0000h
start:  lxi h,tekst
petla:  mov a,m
        ora a             ; the text ends with a zero byte
        jz koniec
        out 01h
        inx h
        jmp petla
koniec: hlt
tekst:  db "Dzien dobry, 8085!", 13, 10, 0
