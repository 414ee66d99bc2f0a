; Błąd: brak sprawdzenia długości, przy C = 00h licznik par przechodzi na FFh i sortowane są bajty za tablicą.
        org 0000h
start:  dcr c
        mov d,c
przebieg: lxi h,8000h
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
        dcr d
        jnz przebieg
        hlt
