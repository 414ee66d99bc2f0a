start: ÿş db 1
