import parts from "./PublicParts.module.css";
import { PreviewFigure } from "./preview/PreviewFigure";
import styles from "./StartPage.module.css";

const FEATURES: readonly { href: string; title: string; text: string }[] = [
  {
    href: "/features/quick-add",
    title: "기록은 한 줄",
    text: "“점심 12000 공동”처럼 한 줄만 쓰면 금액, 누가 썼는지, 날짜를 읽어 내요. 카테고리는 전에 쓴 내역을 보고 알아서 채워요.",
  },
  {
    href: "/features/who-spent",
    title: "누가 썼는지 한눈에",
    text: "내역마다 나, 파트너, 공동 중 하나가 붙어요. 이번 달 각자 쓴 돈과 함께 쓴 돈을 따로 더해서 보여줘요.",
  },
  {
    href: "/features/budget",
    title: "하루에 쓸 수 있는 돈",
    text: "한 달 예산에서 쓴 돈과 아직 나갈 고정비를 빼고 남은 날로 나눠, 오늘 얼마까지 써도 되는지 알려줘요.",
  },
  {
    href: "/features/fixed-costs",
    title: "고정비는 한 번만 등록",
    text: "월세, 통신비, 구독료를 한 번 적어 두면 나가는 날 내역에 자동으로 들어가고, 남은 고정비는 예산에서 미리 빠져요.",
  },
  {
    href: "/features/briefing",
    title: "토요일마다 브리핑",
    text: "한 주 동안 쓴 돈을 몇 문장으로 정리해 줘요. 지난주보다 늘어난 곳과 해볼 만한 것을 함께 짚어요.",
  },
];

const STEPS: readonly { title: string; text: string }[] = [
  { title: "가계부 만들기", text: "가계부 이름과 한 달 예산을 정해요. 1분이면 돼요." },
  {
    title: "파트너 초대",
    text: "여덟 글자 초대 코드를 보내면 파트너가 같은 가계부에 들어와요.",
  },
  {
    title: "한 줄씩 기록",
    text: "쓸 때마다 한 줄. 홈 화면이 오늘 쓸 수 있는 돈을 바로 다시 계산해요.",
  },
];

const AUDIENCES: readonly { href: string; title: string; text: string }[] = [
  {
    href: "/for/couples",
    title: "연애 중인 커플",
    text: "데이트 통장, 번갈아 내는 밥값까지 누가 얼마나 냈는지 다투지 않고 봐요.",
  },
  {
    href: "/for/newlyweds",
    title: "신혼부부",
    text: "처음 합치는 살림, 첫 예산과 고정비를 함께 세워요.",
  },
  {
    href: "/for/dual-income",
    title: "맞벌이 부부",
    text: "각자 쓰고, 남은 돈은 같이 봐요. 공동 생활비만 따로 모아 볼 수 있어요.",
  },
];

/** The start page: what the product is, a preview of the app to try, and the way in. */
export function StartPage() {
  return (
    <div className={styles.page}>
      <section className={styles.hero} aria-labelledby="start-title">
        <div className={styles.heroText}>
          <p className={parts.eyebrow}>둘이 쓰는 가계부, 콩지</p>
          <h1 id="start-title" className={styles.title}>
            둘이 쓰고, 함께 아는
            <br />
            가장 가벼운 가계부
          </h1>
          <p className={styles.lead}>
            두 사람이 한 가계부에 같이 적어요. 누가 썼는지, 이번 달 얼마가 남았는지, 오늘 얼마까지
            써도 되는지를 같은 화면에서 봐요.
          </p>
          <div className={styles.actions}>
            <a href="/login" className={parts.primary} data-track="start">
              시작하기
            </a>
            <a href="#how" className={parts.secondary}>
              어떻게 쓰나요
            </a>
          </div>
          <p className={styles.small}>웹에서 바로 쓰기 · Google 계정이나 이메일로 시작해요.</p>
        </div>
        <div className={styles.heroPreview}>
          <PreviewFigure />
          <p className={styles.caption}>
            미리보기예요. 아래 칸에 “점심 12000 공동”처럼 적어 보세요. 저장되지는 않아요.
          </p>
        </div>
      </section>

      <section id="features" className={styles.section} aria-labelledby="features-title">
        <h2 id="features-title" className={styles.sectionTitle}>
          둘이 쓰는 데 필요한 것만
        </h2>
        <ul className={styles.cards}>
          {FEATURES.map((feature) => (
            <li key={feature.href} className={styles.card}>
              <h3>
                <a href={feature.href}>{feature.title}</a>
              </h3>
              <p>{feature.text}</p>
            </li>
          ))}
        </ul>
      </section>

      <section id="how" className={styles.section} aria-labelledby="how-title">
        <h2 id="how-title" className={styles.sectionTitle}>
          오늘 저녁부터 같이 적어 봐요
        </h2>
        <ol className={styles.steps}>
          {STEPS.map((step, index) => (
            <li key={step.title} className={styles.step}>
              <span className={styles.stepNumber} aria-hidden="true">
                {index + 1}
              </span>
              <h3>{step.title}</h3>
              <p>{step.text}</p>
            </li>
          ))}
        </ol>
      </section>

      <section className={styles.section} aria-labelledby="for-title">
        <h2 id="for-title" className={styles.sectionTitle}>
          이런 두 사람에게 맞아요
        </h2>
        <ul className={styles.cards}>
          {AUDIENCES.map((audience) => (
            <li key={audience.href} className={styles.card}>
              <h3>
                <a href={audience.href}>{audience.title}</a>
              </h3>
              <p>{audience.text}</p>
            </li>
          ))}
        </ul>
      </section>

      <section className={styles.closing} aria-labelledby="closing-title">
        <h2 id="closing-title">가입하고 1분이면 둘이 함께 쓸 수 있어요</h2>
        <p>
          먼저 계산해 보고 싶다면 <a href="/tools/split-calculator">생활비 분담 계산기</a>나{" "}
          <a href="/tools/daily-budget">하루 예산 계산기</a>를 써 보세요.
        </p>
        <a href="/login" className={parts.primary}>
          시작하기
        </a>
      </section>
    </div>
  );
}
