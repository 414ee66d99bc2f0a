; Echo: terminal na portach 40h (dane) i 41h (status: bit 0 = bajt czeka, bit 1 = gotów do wysłania).
; Program wita się i odsyła każdy odebrany bajt. W oknie pisz w terminalu okna Urządzenia;
; w powłoce: i8085run --console 40:41 echo.MEM

        .org 0000h
start:  lxi sp,0000h
        lxi h,witaj
hello:  mov a,m         ; powitanie, do bajtu 00h
        ora a
        jz echo
        call send
        inx h
        jmp hello

echo:   in 41h          ; czekaj na bajt
        ani 01h
        jz echo
        in 40h
        call send
        jmp echo

; send: bajt z A na terminal, gdy ten jest gotów do wysłania.
send:   push psw
wait:   in 41h
        ani 02h
        jz wait
        pop psw
        out 40h
        ret

witaj:  .db "Echo 8085: pisz, a odpiszę.", 0Ah, 00h
        .end
