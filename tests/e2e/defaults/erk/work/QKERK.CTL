PAD:ERKMAC
INYOU:> 
TITLE:ON
SANSYO:ON

MAE:
*Y*/*M*/*D*(*W*) *h*:*m*:*s* *N* *I*
Ç±ÇÒÇ…ÇøÇÕÅB

ATO:
*H*îN *w*
ATO *N*

