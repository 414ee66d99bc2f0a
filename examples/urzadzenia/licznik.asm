; Licznik: dwie cyfry siedmiosegmentowe, dziesiątki na porcie 20h, jednostki na porcie 21h
; (plik licznik.urz kładzie na te porty wyświetlacz). Każde przerwanie RST 7.5 zwiększa licznik
; o 1, od 00 do 99 i znowu od 00: kliknij przycisk z diodą przy RST 7.5 w czasie pracy ciągłej,
; albo w programie i8085run podaj --raise N:RST7_5.

        .org 0000h
start:  jmp main

        .org 003Ch      ; RST 7.5
        jmp tick

        .org 0040h
main:   lxi sp,0000h
        mvi b,00h       ; licznik, dwie cyfry dziesiętne (BCD)
        call show
        mvi a,08h       ; SIM: bit 3 ustawia maski, bity 0..2 = 0 zdejmują je
        sim
        ei
loop:   jmp loop        ; resztę robi przerwanie

tick:   push psw
        mov a,b
        adi 01h
        daa             ; 09h + 1 daje 10h, 99h + 1 daje 00h
        mov b,a
        call show
        pop psw
        ei
        ret

; show: licznik z B na obu cyfrach.
show:   mov a,b
        rrc
        rrc
        rrc
        rrc
        ani 0Fh
        call seg
        out 20h
        mov a,b
        ani 0Fh
        call seg
        out 21h
        ret

; seg: cyfra z A (0..9) zamieniona na segmenty: bit 0 = a, bit 1 = b, ..., bit 6 = g.
seg:    push h
        lxi h,wzory
        add l
        mov l,a
        mvi a,00h
        adc h
        mov h,a
        mov a,m
        pop h
        ret

wzory:  .db 3Fh,06h,5Bh,4Fh,66h,6Dh,7Dh,07h,7Fh,6Fh
        .end
