PAD:ON
INYOU:NUM
INYOU:> 
SANSYO:ON
MYID:MYID0001

MAE:
*Y*/*M*/*D*(*W*) *h*:*m*:*s* [*N*] [*I*]
Ç±ÇÒÇ…ÇøÇÕÅB

ATO:
*H*îN *w*

