PAD:ON
INYOU:> 
TITLE:ON
SANSYO:ON
MYID:ME00001

MAE:
*Y*/*M*/*D*(*W*) *h*:*m*:*s* *N* *I*
Ç±ÇÒÇ…ÇøÇÕÅB

ATO:
*H*îN *w*
ATO *N*

