; Porty wejścia/wyjścia i dodawanie liczb BCD.
; Każde IN pyta o bajt, każde OUT trafia do dziennika portów
; (menu podręczne: "Operacje na portach").
; Port 00h: wejście, port 10h: echo, port 11h: suma BCD.

        .org 0000h
start:  lxi sp,0000h    ; stos na szczycie pamięci RAM
petla:  in 00h          ; pierwsza liczba BCD, np. 38h
        out 10h         ; echo
        mov b,a
        in 00h          ; druga liczba BCD, np. 45h
        out 10h
        add b
        daa             ; korekta dziesiętna: 38h + 45h = 83h
        out 11h
        call licz       ; zlicz wykonane dodawania
        jmp petla

licz:   lxi h,8000h     ; licznik w pamięci RAM
        inr m
        ret
        .end
