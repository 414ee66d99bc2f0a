pÄtla: dcr b
 jnz pÄ™tla
