/** Member ids of the sample household; the signed-in person is always "me". */
export const ME_ID = "u-me";
export const PARTNER_ID = "u-partner";
