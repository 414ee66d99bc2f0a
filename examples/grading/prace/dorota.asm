; Zadanie: wczytaj dwie liczby z portu 00h i wyślij ich sumę na port 10h.
        org 0000h
        in 00h
        mvx b,a
        in 00h
        add b
        jmp koniec
