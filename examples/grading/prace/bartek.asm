; Zadanie: wczytaj dwie liczby z portu 00h i wyślij ich sumę na port 10h.
        org 0000h
        in 00h
        mov b,a
        in 00h
        add a           ; pomyłka: A + A zamiast A + B
        out 10h
        hlt
