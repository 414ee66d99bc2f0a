; Sortowanie bąbelkowe rosnąco tablicy 8000h, długość w C.
        org 0000h
start:  mov a,c
        cpi 02h           ; 0 albo 1 element: nic do sortowania
        jc koniec
        dcr c             ; C: liczba par sąsiednich elementów
        mov d,c           ; D: liczba przebiegów
przebieg: lxi h,8000h
        mov e,c           ; E: pary do porównania w tym przebiegu
para:   mov a,m
        inx h
        cmp m
        jc dalej          ; A < M: kolejność dobra
        jz dalej
        mov b,m           ; zamiana sąsiadów
        mov m,a
        dcx h
        mov m,b
        inx h
dalej:  dcr e
        jnz para
        dcr d
        jnz przebieg
koniec: hlt
