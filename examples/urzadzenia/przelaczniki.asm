; Przełączniki na diody: bajt przeczytany z przełączników (port 30h) idzie na diody (port 31h).
; Plik przelaczniki.urz kładzie na te porty 8 przełączników i 8 diod, więc IN nie pyta o bajt:
; przełączaj je w oknie Urządzenia w czasie pracy ciągłej i patrz na diody.

        .org 0000h
loop:   in 30h          ; przełączniki: bit i = 1, gdy przełącznik i jest w górze
        out 31h         ; diody: bit i = 1 zapala diodę i
        jmp loop
        .end
