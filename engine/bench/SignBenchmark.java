public class SignBenchmark {
    public static void main(String[] args) {}
}
