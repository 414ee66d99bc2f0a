; Iloczyn bajtów spod 8000h i 8001h przez wielokrotne dodawanie, wynik 16-bitowy pod 8100h.
        org 0000h
start:  lda 8000h
        mov e,a
        mvi d,00h         ; DE: mnożna rozszerzona do 16 bitów
        lda 8001h
        mov c,a           ; C: mnożnik, licznik dodawań
        lxi h,0000h       ; HL: iloczyn
        ora a
        jz zapisz
petla:  dad d
        dcr c
        jnz petla
zapisz: shld 8100h
        hlt
