; Błąd: tylko jeden przebieg, który przesuwa na koniec jedynie największy element.
        org 0000h
start:  mov a,c
        cpi 02h
        jc koniec
        dcr c
        lxi h,8000h
        mov e,c
para:   mov a,m
        inx h
        cmp m
        jc dalej
        jz dalej
        mov b,m
        mov m,a
        dcx h
        mov m,b
        inx h
dalej:  dcr e
        jnz para
koniec: hlt
