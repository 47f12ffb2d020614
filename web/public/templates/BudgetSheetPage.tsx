import { GuideCards, StartPanel, ToolLinks } from "../guide/GuideParts";
import styles from "../guide/guide.module.css";
import { guideOf } from "../guide/guides";
import { publicMetadata } from "../pageMetadata";

/** The template's address; the web build writes the file there. */
export const BUDGET_SHEET_HREF = "/templates/bilvaro-budget-sheet.xlsx";

export const budgetSheetMetadata = publicMetadata({
  route: "/templates/budget-sheet",
  title: "부부 가계부 엑셀 양식",
  description:
    "둘이 함께 쓰는 가계부 엑셀 양식을 무료로 내려받으세요. 예산, 카테고리, 고정비, 한 달 기록을 넣으면 남은 돈, 하루 한도, 누가 얼마를 냈는지 저절로 계산돼요.",
});

const SHEETS = [
  [
    "월 예산",
    "한 달 예산과 오늘 날짜를 넣으면 쓴 돈, 남은 고정비, 남은 돈, 남은 날, 하루 한도를 계산해요. 나, 파트너, 공동이 각각 얼마를 썼는지와 공동 지출을 두 사람이 얼마씩 부담했는지도 보여 줘요.",
  ],
  [
    "기록",
    "날짜, 내용, 카테고리, 누구, 금액을 한 줄에 하나씩 적어요. 누구 칸은 목록에서 나, 파트너, 공동 중 하나를 골라요.",
  ],
  ["카테고리", "카테고리마다 예산을 적으면 쓴 돈, 남은 예산, 사용률이 옆에 계산돼요."],
  [
    "고정비",
    "월세, 관리비, 통신비처럼 매달 나가는 돈을 결제일, 금액과 함께 적어요. 결제일이 오늘 뒤인 고정비는 남은 돈에서 미리 빠져요.",
  ],
] as const;

/** The budget-sheet template: what is in it, how to use it, and the download. */
export function BudgetSheetPage() {
  return (
    <div className={styles.page}>
      <header className={styles.hero}>
        <h1 className={styles.heading}>
          부부 가계부<span className={styles.headingAccent}>엑셀 양식</span>
        </h1>
        <p className={styles.lead}>
          둘이 함께 쓰는 가계부를 스프레드시트로 시작해 보세요. 예산, 카테고리, 고정비, 한 달 기록을
          넣으면 남은 돈과 하루 한도, 누가 얼마를 냈는지가 저절로 계산돼요.
        </p>
        <a href={BUDGET_SHEET_HREF} download className={styles.download}>
          엑셀 양식 내려받기 (.xlsx)
        </a>
        <p className={styles.downloadNote}>
          가입 없이 바로 받아요. 엑셀과 구글 시트에서 열 수 있고, 3월 한 달의 예시 기록이 들어
          있어요.
        </p>
      </header>
      <div className={styles.body}>
        <section className={styles.section}>
          <h2>양식에 들어 있는 시트</h2>
          <div className={styles.tableWrap}>
            <table className={styles.table}>
              <caption>네 개의 시트</caption>
              <thead>
                <tr>
                  <th scope="col">시트</th>
                  <th scope="col">하는 일</th>
                </tr>
              </thead>
              <tbody>
                {SHEETS.map(([name, text]) => (
                  <tr key={name}>
                    <th scope="row">{name}</th>
                    <td>{text}</td>
                  </tr>
                ))}
              </tbody>
            </table>
          </div>
        </section>
        <section className={styles.section}>
          <h2>쓰는 법</h2>
          <ol className={styles.steps}>
            <li>
              월 예산 시트의 노란 칸에 한 달 예산, 오늘 날짜, 공동 지출 중 내 몫 비율을 넣어요.
            </li>
            <li>
              카테고리 시트에서 카테고리 이름과 예산을 두 사람의 생활에 맞게 고쳐요. 기록 시트의
              카테고리는 이 이름과 똑같이 적어야 합계에 들어가요.
            </li>
            <li>고정비 시트에 매달 나가는 돈을 이름, 결제일, 금액과 함께 적어요.</li>
            <li>
              기록 시트의 예시 줄을 지우고, 매일 쓴 돈을 한 줄씩 적어요. 이미 나간 고정비도 나간 날
              기록에 적어요.
            </li>
            <li>
              월 예산 시트에서 남은 돈과 하루 한도를 확인해요. 날짜를 바꾸면 하루 한도도 바뀌어요.
            </li>
          </ol>
          <p className={styles.tip}>
            <strong>도움말</strong> 새 달이 시작되면 파일을 복사해서 기록 시트만 비우고 쓰면 돼요.
            기록은 300줄, 고정비는 50줄까지 합계에 들어가요.
          </p>
        </section>
        <section className={styles.section}>
          <h2>어떻게 계산하나요</h2>
          <ul className={styles.list}>
            <li>지금까지 쓴 돈: 기록 시트 금액의 합계예요.</li>
            <li>남은 고정비: 결제일이 오늘 날짜보다 뒤인 고정비의 합계예요.</li>
            <li>남은 돈: 한 달 예산 − 지금까지 쓴 돈 − 남은 고정비예요.</li>
            <li>
              하루 한도: (남은 돈 + 오늘 쓴 돈) ÷ 남은 날(오늘 포함)을 100원 단위에서 내린 값이에요.
              남은 돈이 모자라면 0원이에요.
            </li>
            <li>
              두 사람의 부담: 각자 쓴 돈에 공동 지출 중 자기 몫을 더해요. 내 몫은 공동 지출 × 내 몫
              비율이고, 파트너 몫은 그 나머지예요.
            </li>
          </ul>
          <p>
            콩지 앱의 하루 한도도 같은 방법으로 계산해요. 예시 기록으로는 3월 10일에 남은 돈
            1,028,800원, 남은 날 22일, 하루 한도 47,400원이 나와요.
          </p>
          <p className={styles.see}>
            <a href="/guide/monthly-budget">한 달 예산과 하루 한도 가이드 읽기 →</a>
          </p>
        </section>
        <section className={styles.section}>
          <h2>구글 시트에서 함께 쓰려면</h2>
          <ol className={styles.steps}>
            <li>내려받은 파일을 구글 드라이브에 올려요.</li>
            <li>파일을 열고 파일 메뉴에서 Google Sheets로 저장해요.</li>
            <li>공유 버튼으로 파트너를 편집자로 초대하면 둘이 같은 시트에 기록할 수 있어요.</li>
          </ol>
        </section>
      </div>
      <StartPanel text="휴대폰에서 한 줄로 기록하고 하루 한도를 매일 자동으로 보고 싶다면, 둘이 함께 쓰는 가계부 콩지로 시작해 보세요." />
      <ToolLinks
        tools={[
          { href: "/tools/daily-budget", label: "하루 예산 계산기: 남은 돈 ÷ 남은 날" },
          {
            href: "/tools/split-calculator",
            label: "생활비 분담 계산기: 공동 지출 내 몫 비율 구하기",
          },
        ]}
      />
      <section className={styles.block} aria-labelledby="template-guides">
        <h2 id="template-guides" className={styles.blockHeading}>
          함께 읽으면 좋은 가이드
        </h2>
        <GuideCards
          guides={[guideOf("monthly-budget"), guideOf("dual-income-split"), guideOf("fixed-costs")]}
        />
      </section>
    </div>
  );
}
