// Next.js's ambient types (CSS modules, images) without depending on the
// generated next-env.d.ts, so type checking works before the first build.
/// <reference types="next" />
/// <reference types="next/image-types/global" />
