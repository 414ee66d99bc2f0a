; Błąd: pętla liczy od mnożnika do zera włącznie, więc mnożna jest dodawana o jeden raz za dużo.
        org 0000h
start:  lda 8000h
        mov e,a
        mvi d,00h
        lda 8001h
        mov c,a
        lxi h,0000h
petla:  dad d
        mov a,c
        ora a
        jz zapisz
        dcr c
        jmp petla
zapisz: shld 8100h
        hlt
