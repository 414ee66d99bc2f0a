; Przerwania: procedury obsługi pod wektorami TRAP, RST 1, RST 5.5 i RST 7.5.
; Po uruchomieniu kliknij przycisk z diodą przy TRAP, RST 5.5, RST 7.5 lub RST1:
; TRAP zwiększa D, RST 5.5 zwiększa E, RST 7.5 zwiększa H, RST 1 ustawia C.
; Pętla główna czyta stan przerwań instrukcją RIM i wysyła go na port 10h.

        .org 0000h
start:  jmp main

        .org 0008h      ; RST 1
rst1:   mvi c,01h
        ei
        ret

        .org 0024h      ; TRAP: niemaskowalne
trap:   inr d
        ret

        .org 002Ch      ; RST 5.5
rst55:  inr e
        ei
        ret

        .org 003Ch      ; RST 7.5
rst75:  inr h
        ei
        ret

        .org 0040h
main:   lxi sp,0000h
        mvi a,08h       ; SIM: bit 3 ustawia maski, bity 0..2 = 0 zdejmują je
        sim
        ei
loop:   rim             ; bity 4..6: przerwania oczekujące, bit 7: linia SID
        out 10h
        inr b
        jmp loop
        .end
