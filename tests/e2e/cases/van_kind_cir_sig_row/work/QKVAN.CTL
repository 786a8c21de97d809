PAD:ON

SIGSIK:
IG circle           CIRCLE1;A;B;C;D
SIG circle           CIRCLE1;P;Q;R;S

