start nop
tabela db 1,2
 pętla: dcr b
 db 300
 mvx
 org 0FFFFh
 lxi h,1
