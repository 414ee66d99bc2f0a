; Zadanie: wczytaj dwie liczby z portu 00h i wyślij ich sumę na port 10h.
        org 0000h
        in 00h
        mov b,a
        in 00h
petla:  inr a           ; dodaje B razy po jeden: poprawnie, ale za wolno
        dcr b
        jnz petla
        out 10h
        hlt
